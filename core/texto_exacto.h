#pragma once
// A text bound exactly as given. The connection layer right-trims every
// other text it binds (keys compare without trailing blanks), but a searched
// piece such as "Z " means its blank.

#include <QMetaType>
#include <QString>

struct TextoExacto {
    QString texto;
    bool operator==(const TextoExacto&) const = default;
};
Q_DECLARE_METATYPE(TextoExacto)
