/*
 * Scoped guards and whole-file helpers for tests. Each guard changes outside state when built and
 * undoes it when destroyed, so nested recorders must end in reverse order.
 */
#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define PRAVINTA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRAVINTA_LSAN 1
#endif
#endif
#ifdef PRAVINTA_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <QFile>

TMessageBoxRecorder::TMessageBoxRecorder(int answer_) : answer(answer_)
{
    // The handler reads answer at each box, so a test may change it midway; it captures this, so
    // the recorder must stay in place.
    m_previous = SetMessageBoxHandler([this](const QString &text, const QString &caption, unsigned flags) {
        boxes.append({text, caption, flags});
        return answer;
    });
}

TMessageBoxRecorder::~TMessageBoxRecorder()
{
    SetMessageBoxHandler(std::move(m_previous));
}

QString TestDataPath(const QString &relative)
{
    return QStringLiteral(PRAVINTA_TEST_DATA "/") + relative;
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    // The marker tells a failed open from an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TLeakCheckPause::TLeakCheckPause()
{
#ifdef PRAVINTA_LSAN
    __lsan_disable();
#endif
}

TLeakCheckPause::~TLeakCheckPause()
{
#ifdef PRAVINTA_LSAN
    __lsan_enable();
#endif
}
