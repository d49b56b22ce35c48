#pragma once
// The page windows' image list: nine small pictures drawn here (no files to
// ship), known by the keys "IMG1" to "IMG9" the toolbar buttons name.

#include <QIcon>
#include <QMap>
#include <QString>

namespace visor {

// "IMG1" find, "IMG2" preview, "IMG3" print, "IMG4" printer set-up,
// "IMG5" query, "IMG6" exit, "IMG7" mail, "IMG8" and "IMG9" spare.
const QMap<QString, QIcon>& ImageList2();

} // namespace visor
