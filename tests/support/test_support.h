#pragma once
// Shared helpers of the tests.

#include "message_box.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Records every message box shown while it lives and answers each one.
class TMessageBoxRecorder
{
public:
    struct Box
    {
        QString text;
        QString caption;
        unsigned flags;
    };

    explicit TMessageBoxRecorder(int answer = IDOK);
    ~TMessageBoxRecorder();

    QList<Box> boxes;
    int answer;

private:
    TMessageBoxHandler m_previous;
};

// Folder of the test fixtures.
QString TestDataPath(const QString &relative = QString());

// A file's bytes ("<unreadable>" when it cannot be read), and writing them.
QByteArray ReadFileBytes(const QString &path);
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

// Allocations made while it lives are not reported as leaks by
// LeakSanitizer; without the sanitizer it does nothing.
class TLeakCheckPause
{
public:
    TLeakCheckPause();
    ~TLeakCheckPause();
    TLeakCheckPause(const TLeakCheckPause &) = delete;
    TLeakCheckPause &operator=(const TLeakCheckPause &) = delete;
};
