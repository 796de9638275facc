#include "zc_to_fido/distribution_list.h"

namespace quenlix {

// Lists are not expanded yet: a list receiver stays as it is and the
// converter skips the mail, as it does for a list that cannot be found.
bool ExpandDistributionList(Run&, HeaderLineTable&, bool& listExpanded) {
  listExpanded = false;
  return true;
}

void WriteDistributionMail(Run&, const HeaderLineTable&, std::string_view, std::uint32_t) {}

}  // namespace quenlix
