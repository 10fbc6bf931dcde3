#pragma once
// The form's printed images: an enhanced metafile (EMF) or a placeable Windows
// metafile (WMF). Parse -> record list -> Play onto any QPainter, stretched
// into a rectangle. Input is untrusted: every record is bounds-checked and
// every count is capped; anything that does not fit is rejected at load.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

class TMetafile
{
public:
    enum class Kind { None, Emf, PlaceableWmf };

    TMetafile();
    ~TMetafile();
    TMetafile(TMetafile &&) noexcept;
    TMetafile &operator=(TMetafile &&) noexcept;

    // Throws TAppError (kind InOut) whose message names the file when it is
    // missing, unreadable, of another kind, or damaged.
    void LoadFromFile(const QString &fileName);
    void LoadFromData(const QByteArray &data, const QString &nameForMessages);
    void Clear();

    Kind kind() const;
    bool IsEmpty() const { return kind() == Kind::None; }
    // Physical size in 1/100 mm.
    int MMWidth() const;
    int MMHeight() const;

    // Draws the picture stretched into target (device coordinates of p).
    void Play(QPainter *painter, const QRectF &target) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
