#pragma once
// Python's csv module as an outside reader of the CSV-like files the
// program writes (CSV, EDE): the records of a file, each its fields.
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace pythoncsv {

inline QString Python() { return QStandardPaths::findExecutable(QStringLiteral("python3")); }

// Whether python3 is installed; a test without it skips, naming it.
inline bool Available() { return !Python().isEmpty(); }

// The records as csv.reader gives them (newline="" as the module asks).
// Encoding is a Python codec name ("cp1252", "utf-8-sig").
inline QList<QStringList> Read(const QString& File, const char* Encoding, QChar Delimiter)
{
    static const QString Script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[3]))))\n");
    QProcess Process;
    Process.start(Python(), {QStringLiteral("-c"), Script, File, QString::fromLatin1(Encoding), QString(Delimiter)});
    const bool Done = Process.waitForFinished(30000) && Process.exitStatus() == QProcess::NormalExit &&
                      Process.exitCode() == 0;
    EXPECT_TRUE(Done) << Process.readAllStandardError().toStdString();
    QList<QStringList> Records;
    for (const QJsonValue& Record : QJsonDocument::fromJson(Process.readAllStandardOutput()).array()) {
        QStringList Fields;
        for (const QJsonValue& Field : Record.toArray())
            Fields << Field.toString();
        Records << Fields;
    }
    return Records;
}

} // namespace pythoncsv
