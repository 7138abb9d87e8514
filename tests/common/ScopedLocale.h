#pragma once
// The default locale (what QLocale() gives) changed for one scope: a user
// whose locale writes times as "9.30" (Finnish), for the code that must not
// follow it.
#include <QLocale>

class TScopedLocale {
public:
    explicit TScopedLocale(const QLocale& Locale) : FSaved(QLocale()) { QLocale::setDefault(Locale); }
    ~TScopedLocale() { QLocale::setDefault(FSaved); }
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

    static QLocale TimesWithDots() { return QLocale(QLocale::Finnish, QLocale::Finland); }

private:
    QLocale FSaved;
};
