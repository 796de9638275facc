/*
 * Builds one mail for the tests; the list form ends its lines through Crlf and leaves the LEN
 * count to the string form.
 */
#include "support/zconnect_mail.h"

#include "support/text_lines.h"

namespace quenlix::test {

std::string ZConnectMail(std::initializer_list<std::string_view> header, std::string_view body) {
  return ZConnectMail(Crlf(header), body);
}

std::string ZConnectMail(std::string_view headerLines, std::string_view body) {
  std::string mail(headerLines);
  mail += "LEN: " + std::to_string(body.size()) + "\r\n\r\n";
  mail += body;
  return mail;
}

}  // namespace quenlix::test
