#pragma once
// The one exception type of the program. Loading routines catch it and return
// a flag; anything that escapes an event handler reaches the application's
// event dispatch, which shows its message in the standard error box.

#include <QByteArray>
#include <QString>
#include <exception>

enum class TErrorKind {
    General,
    InOut,      // a file that is missing or cannot be read
    Convert,    // text that is not a valid number or date
    InvalidOp,  // an invalid floating-point operation
};

class TAppError : public std::exception
{
public:
    explicit TAppError(const QString &message, TErrorKind kind = TErrorKind::General)
        : m_message(message), m_utf8(message.toUtf8()), m_kind(kind) {}

    const QString &Message() const noexcept { return m_message; }
    TErrorKind Kind() const noexcept { return m_kind; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    TErrorKind m_kind;
};
