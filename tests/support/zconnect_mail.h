// One ZConnect mail as the host writes it into a buffer: its header lines,
// the LEN line counted from the body, the empty line, the body.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quenlix::test {

// header: the lines before LEN, without their CR LF.
std::string ZConnectMail(std::initializer_list<std::string_view> header, std::string_view body);
// The same with the header lines already ended by CR LF.
std::string ZConnectMail(std::string_view headerLines, std::string_view body);

}  // namespace quenlix::test
