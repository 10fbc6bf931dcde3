#include "test_support.h"

TMessageBoxRecorder::TMessageBoxRecorder(int answer_) : answer(answer_)
{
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
