#pragma once
// Placeable Windows metafile (WMF) reader: the 22-byte placeable header with
// its checksum, the metafile header, then every record checked against its
// own size and turned into player records.

#include "metafile_records.h"

#include <QByteArray>

namespace mf {

// True when the data starts with the placeable header's key.
bool LooksLikePlaceableWmf(const QByteArray &data);

// True when the data starts with a bare metafile header (no placeable header).
bool LooksLikeBareWmf(const QByteArray &data);

// Fails with the reason when the data is damaged or beyond the limits.
TPicture ReadPlaceableWmf(const QByteArray &data);

} // namespace mf
