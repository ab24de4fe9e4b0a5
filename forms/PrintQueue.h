// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

// The print system behind Qt's printers (CUPS). Qt hands a job to its queue
// without telling whether the queue took it, so a print into a queue that
// refuses jobs would look like a print that worked.

namespace forms {

// Runs `print`, which renders one job onto the printer of that name, and
// throws rtl::EPrinter "Cannot print on <printer>" when the queue does not
// accept jobs (then before anything is rendered) or did not take this job.
void PrintThroughQueue(const QString& printer, const std::function<void()>& print);

}  // namespace forms
