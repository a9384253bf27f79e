// The application the Qt targets need: offscreen, in UTC, quiet about Qt's warnings.
#pragma once

namespace fuzz {

// Makes the QApplication once (from LLVMFuzzerInitialize).
void startQt();

}  // namespace fuzz
