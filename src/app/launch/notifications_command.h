#pragma once
// `quillon --notifications`: the local notifications kept in the data folder (--data-dir, or the
// platform's data folder), one line each, printed on standard output.

#include "app/launch/run_options.h"

namespace Quillon::App {

// 0 after the listing; 1 when the data folder cannot be found or the file cannot be read.
int ListNotificationsCommand(const QuillonOptions& options);

}  // namespace Quillon::App
