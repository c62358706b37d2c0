#pragma once
// The `prefs` command of the game executable, so players and testers can see
// and repair their stored progress:
//
//   rodalivre prefs list                                   every entry
//   rodalivre prefs get KEY                                one entry
//   rodalivre prefs set KEY --int|--float|--text VALUE     write one entry
//
// each optionally with `--prefs PATH` (otherwise the usual location). Entries
// print as KEY <tab> KIND <tab> VALUE, KIND being int, float or text; a key the
// game knows but that was never written prints its default, which is what the
// game reads, followed by <tab> "(default)"; in texts
// a backslash, tab, line feed or other control character prints escaped
// (\\, \t, \n, \xNN). `set` stores VALUE exactly as given.
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/pref_entry.h"

namespace rl {

/// Exit status of the command.
enum PrefsCommandStatus : int {
  kPrefsOk = 0,
  kPrefsKeyNotSet = 1,  ///< `get` of a key that holds nothing
  kPrefsUsageError = 2,
  kPrefsStoreFailed = 3,  ///< the file cannot be used, the write did not stick, or (list, get) it was
                          ///< damaged and has been moved aside (the message says where)
};

/// Runs the command. args are the words after the program name and start with
/// "prefs". Results go to out; messages about bad input, and the store's own
/// diagnostics, go to err. `defaults` are the keys the game reads, each with
/// the value it reads while nothing is stored; keys outside it that hold
/// nothing are "not set".
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::vector<PrefEntry>& defaults = {});

}  // namespace rl
