#pragma once
// Shared by the window tests: a program folder of the test's own with a
// forms/ folder, made the program's AppPath while it lives.

#include "forms_utils.h"
#include "win1252.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TTestAppFolder
{
public:
    TTestAppFolder()
        : m_savedAppPath(AppPath)
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("forms"));
        AppPath = m_dir.path() + u'/';
        FormCode = QString();
        ClearFields();
    }
    ~TTestAppFolder()
    {
        AppPath = m_savedAppPath;
        FormCode = QString();
        ClearFields();
    }
    TTestAppFolder(const TTestAppFolder &) = delete;
    TTestAppFolder &operator=(const TTestAppFolder &) = delete;

    // The full path of a file in forms/.
    QString Path(const QString &name) const { return m_dir.path() + QStringLiteral("/forms/") + name; }

    void Write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        f.write(bytes);
    }
    // Text as the program's files hold it: Windows-1252.
    void WriteText(const QString &name, const QString &text) const { Write(name, EncodeWin1252(text)); }
    void WritePicture(const QString &name, const QSize &size, const char *format) const
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(Path(name), format));
    }
    void Remove(const QString &name) const { QFile::remove(Path(name)); }

    // A catalogue with the introduction entry and an introduction page.
    void WriteStart(const QString &introText = QStringLiteral("Página de abertura")) const
    {
        WriteText(QStringLiteral("formlist.txt"), QString::fromUtf8("=Introdução\r\n"));
        WriteText(
            QStringLiteral("abre.htm"), QStringLiteral("<html><body><p>%1</p></body></html>").arg(introText));
    }

private:
    QTemporaryDir m_dir;
    QString m_savedAppPath;
};
