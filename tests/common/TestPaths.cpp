/*
 * Resolves the test folders from paths fixed at build time; the shared data and npm folders come
 * back empty when absent, letting callers skip.
 */
#include "TestPaths.h"

#include <QDir>

namespace testpaths {

QString Fixtures() { return QStringLiteral(CFG_FIXTURES_DIR); }

QString Fixture(const QString& relative) { return Fixtures() + QLatin1Char('/') + relative; }

QString SharedData()
{
    // cleanPath folds any "." or ".." segments before the existence check.
    const QString dir = QDir::cleanPath(QStringLiteral(CFG_SHARED_DATA_DIR));
    return QDir(dir).exists() ? dir : QString();
}

QString NodeModules()
{
    const QString dir = QStringLiteral(CFG_NODE_MODULES_DIR);
    return QDir(dir).exists() ? dir : QString();
}

} // namespace testpaths
