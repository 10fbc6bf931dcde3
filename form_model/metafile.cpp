/*
 * Turns EMF or placeable WMF bytes into one stored picture, so parsing happens at load and Play
 * only draws. LoadFromFile reads the bytes and hands them to LoadFromData, which picks the reader
 * by content, not by file extension. Both drop the previous picture first, so a failed load cannot
 * leave the old image to be played. A reader's failure carries only a reason; it leaves here as a
 * TAppError that also names the file.
 */
#include "metafile.h"

#include "app_error.h"
#include "emf_reader.h"
#include "metafile_player.h"
#include "wmf_reader.h"

#include <QFile>

#include <new>

struct TMetafile::Data
{
    mf::TPicture picture;
};

TMetafile::TMetafile()
    : d(std::make_unique<Data>())
{
}
// Defaulted here, not in the header, because unique_ptr can delete Data only where the type is
// complete.
TMetafile::~TMetafile() = default;
TMetafile::TMetafile(TMetafile &&) noexcept = default;
TMetafile &TMetafile::operator=(TMetafile &&) noexcept = default;

void TMetafile::LoadFromFile(const QString &fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()),
            TErrorKind::InOut);
    // Checked before readAll, so an oversized file is not pulled into memory first.
    if (file.size() > mf::kMaxFileBytes)
        throw TAppError(QStringLiteral("Invalid metafile \"%1\": larger than %2 bytes")
                            .arg(fileName)
                            .arg(mf::kMaxFileBytes),
            TErrorKind::InOut);
    const QByteArray data = file.readAll();
    // readAll returns whatever it got even after an error, so only error() tells a failed read
    // from a short file.
    if (file.error() != QFileDevice::NoError)
        throw TAppError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()),
            TErrorKind::InOut);
    LoadFromData(data, fileName);
}

void TMetafile::LoadFromData(const QByteArray &data, const QString &nameForMessages)
{
    Clear();
    try {
        // Repeated here for callers that pass bytes without going through LoadFromFile.
        if (data.size() > mf::kMaxFileBytes)
            mf::Fail(QStringLiteral("larger than %1 bytes").arg(mf::kMaxFileBytes));
        if (mf::LooksLikeEmf(data))
            d->picture = mf::ReadEmf(data);
        else if (mf::LooksLikePlaceableWmf(data))
            d->picture = mf::ReadPlaceableWmf(data);
        else if (data.isEmpty())
            mf::Fail(QStringLiteral("the file is empty"));
        else if (mf::LooksLikeBareWmf(data))
            mf::Fail(QStringLiteral("a Windows metafile without the placeable header"));
        else
            mf::Fail(QStringLiteral("neither an enhanced metafile nor a placeable Windows metafile"));
    } catch (const mf::TFormatError &e) {
        Clear();
        throw TAppError(
            QStringLiteral("Invalid metafile \"%1\": %2").arg(nameForMessages, e.reason), TErrorKind::InOut);
    } catch (const std::bad_alloc &) {
        Clear();
        throw TAppError(
            QStringLiteral("Invalid metafile \"%1\": not enough memory to load it").arg(nameForMessages),
            TErrorKind::InOut);
    }
}

void TMetafile::Clear()
{
    d->picture = mf::TPicture();
}
TMetafile::Kind TMetafile::kind() const
{
    return d->picture.kind;
}
int TMetafile::MMWidth() const
{
    return d->picture.mmWidth;
}
int TMetafile::MMHeight() const
{
    return d->picture.mmHeight;
}

void TMetafile::Play(QPainter *painter, const QRectF &target) const
{
    if (!IsEmpty())
        mf::PlayPicture(d->picture, painter, target);
}
