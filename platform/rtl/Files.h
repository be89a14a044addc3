// Whole-or-nothing file writes: the content goes to a temporary name beside
// the target and is renamed over it only when complete, so a failed save
// never leaves a half-written file and keeps any earlier one.
#pragma once

#include <functional>
#include <string>

namespace rtl {

// Calls `write` with a fresh temporary file name in the target's folder,
// then renames that file to `fileName`. A failure of `write` or of the rename
// removes the temporary file and re-raises; a file that cannot be created
// raises EInOutError "Cannot create the file <name>: <reason>".
void WriteFileAtomically(const std::string& fileName,
                         const std::function<void(const std::string& tempName)>& write);

// The same for bytes already in memory.
void WriteBytesAtomically(const std::string& fileName, const std::string& bytes);

// The folder of the running program ("." when it cannot be told).
std::string ExecutableFolder();

}  // namespace rtl
