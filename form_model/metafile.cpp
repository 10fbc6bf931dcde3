// Placeholder until the reader and player land: rejects every file.
#include "metafile.h"

#include "app_error.h"

struct TMetafile::Data
{
    Kind kind = Kind::None;
    int width = 0;
    int height = 0;
};

TMetafile::TMetafile() : d(std::make_unique<Data>()) {}
TMetafile::~TMetafile() = default;
TMetafile::TMetafile(TMetafile &&) noexcept = default;
TMetafile &TMetafile::operator=(TMetafile &&) noexcept = default;

void TMetafile::LoadFromFile(const QString &fileName)
{
    throw TAppError(QStringLiteral("Cannot open file %1").arg(fileName), TErrorKind::InOut);
}

void TMetafile::LoadFromData(const QByteArray &, const QString &nameForMessages)
{
    throw TAppError(QStringLiteral("Invalid metafile %1").arg(nameForMessages), TErrorKind::InOut);
}

void TMetafile::Clear() { *d = Data(); }
TMetafile::Kind TMetafile::kind() const { return d->kind; }
int TMetafile::MMWidth() const { return d->width; }
int TMetafile::MMHeight() const { return d->height; }
void TMetafile::Play(QPainter *, const QRectF &) const {}
