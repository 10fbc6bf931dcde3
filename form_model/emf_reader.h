#pragma once
// Enhanced metafile (EMF) reader: header checks, then every record checked
// against its own size and turned into player records.

#include "metafile_records.h"

#include <QByteArray>

namespace mf {

// True when the data starts with an EMF header record and its signature.
bool LooksLikeEmf(const QByteArray &data);

// Fails with the reason when the data is damaged or beyond the limits.
TPicture ReadEmf(const QByteArray &data);

} // namespace mf
