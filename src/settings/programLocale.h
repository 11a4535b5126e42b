#pragma once
// The program writes numbers and dates the Russian way whatever language the
// desktop or a scheduled job's environment speaks; the program and tav-cli
// both make this locale their default at start.
#include <QLocale>

namespace tav {

// The locale the program writes numbers and dates with: the system's own when
// it is a Russian one (ru_UA stays ru_UA), else Russian as spoken in Russia.
QLocale programLocale(const QLocale &system);

} // namespace tav
