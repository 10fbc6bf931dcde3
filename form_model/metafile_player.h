#pragma once
// Plays a metafile's record list on a QPainter, as the original platform's
// graphics device would draw it: its own device context (mapping, objects,
// clipping, current position, path) kept here, every shape mapped to the
// painter's coordinates before it is drawn.

#include "metafile_records.h"

#include <QLoggingCategory>

class QPainter;

Q_DECLARE_LOGGING_CATEGORY(lcMetafile)

namespace mf {

// Draws the picture stretched into target (coordinates of the painter). The
// painter's state is the same afterwards. A picture that would cost far more
// than covering the target many times over is cut short, with a warning.
void PlayPicture(const TPicture &picture, QPainter *painter, const QRectF &target);

} // namespace mf
