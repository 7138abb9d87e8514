#pragma once
// Python's csv module as an outside reader of the CSV-like files the
// program writes (CSV, EDE): the records of a file, each its fields; and as
// the writer of files other programs write. Run serves Python's other
// readers.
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

// The standard output of Script run with Args, Input on its standard input;
// a run that fails is a test failure with its error output.
inline QByteArray Run(const QString& Script, const QStringList& Args, const QByteArray& Input = QByteArray())
{
    QProcess Process;
    Process.start(Python(), QStringList{QStringLiteral("-c"), Script} + Args);
    Process.write(Input);
    Process.closeWriteChannel();
    const bool Done = Process.waitForFinished(30000) && Process.exitStatus() == QProcess::NormalExit &&
                      Process.exitCode() == 0;
    EXPECT_TRUE(Done) << Process.readAllStandardError().toStdString();
    return Process.readAllStandardOutput();
}

// The records as csv.reader gives them (newline="" as the module asks).
// Encoding is a Python codec name ("cp1252", "utf-8-sig").
inline QList<QStringList> Read(const QString& File, const char* Encoding, QChar Delimiter)
{
    static const QString Script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[3]))))\n");
    const QByteArray Output = Run(Script, {File, QString::fromLatin1(Encoding), QString(Delimiter)});
    QList<QStringList> Records;
    for (const QJsonValue& Record : QJsonDocument::fromJson(Output).array()) {
        QStringList Fields;
        for (const QJsonValue& Field : Record.toArray())
            Fields << Field.toString();
        Records << Fields;
    }
    return Records;
}

// Writes Records with csv.writer (newline="" as the module asks, its own
// line ends); Encoding as for Read.
inline void Write(const QString& File, const char* Encoding, QChar Delimiter, const QList<QStringList>& Records)
{
    static const QString Script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], 'w', newline='', encoding=sys.argv[2]) as f:\n"
        "    csv.writer(f, delimiter=sys.argv[3]).writerows(json.loads(sys.stdin.read()))\n");
    QJsonArray Rows;
    for (const QStringList& Record : Records)
        Rows.append(QJsonArray::fromStringList(Record));
    Run(Script, {File, QString::fromLatin1(Encoding), QString(Delimiter)}, QJsonDocument(Rows).toJson());
}

} // namespace pythoncsv
