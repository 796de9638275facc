// The addresses of the packet being read or written, as texts for the
// message converters of either direction.
#pragma once

#include "base/text.h"

namespace quenlix {

struct PacketAddresses {
  Text<64> sender3D;
  Text<64> sender4D;
  Text<64> receiver3D;
  Text<64> receiver4D;
  bool zoneCrossing = false;  // -zf: origZone != destZone or FORCEINTL
  Text<12> requestFileName;   // -zf: nnnnmmmm.REQ
};

}  // namespace quenlix
