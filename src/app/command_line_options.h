// Every option of the command line, in one place: the parser matches by
// these tables, and the test that --help and the manual page name every
// option reads them.
#pragma once

#include <string_view>

namespace quenlix {

// What a host option sets in the settings.
enum class HostOption {
  ZcToFido,
  FidoToZc,
  FileRequests,
  TestMode,
  ProductCode,
  PointNet,
  PacketPassword,
  BoardPath,
  DeleteEmpty,
};

struct HostOptionRule {
  HostOption option;
  // Upper case: the parameter is upper-cased before it is compared.
  std::string_view spelling;
  // The value follows the spelling directly ("-P:GEHEIM"); without one the
  // parameter must equal the spelling.
  bool takesValue;
};

// The host's options in the host's order. Every rule that a parameter
// satisfies applies, in this order; with these spellings no parameter
// satisfies two.
inline constexpr HostOptionRule kHostOptions[] = {
    {HostOption::ZcToFido, "-ZF", false},      {HostOption::FidoToZc, "-FZ", false},
    {HostOption::FileRequests, "-R", false},   {HostOption::TestMode, "-T", false},
    {HostOption::ProductCode, "-PC:", true},   {HostOption::PointNet, "-2D:", true},
    {HostOption::PacketPassword, "-P:", true}, {HostOption::BoardPath, "-H", true},
    {HostOption::DeleteEmpty, "-D", false},
};

// What a person asks; the host never passes them. Spelt exactly so.
inline constexpr std::string_view kShowOption = "--show";
inline constexpr std::string_view kCheckOption = "--check";
inline constexpr std::string_view kVersionOption = "--version";
inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kPersonOptions[] = {kShowOption, kCheckOption, kVersionOption, kHelpOption};

}  // namespace quenlix
