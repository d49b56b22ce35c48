#pragma once
// A box whose text goes to a column of fixed width takes no more characters
// than the column holds, counted as the column counts them (code points: an
// emoji is one) and cut between whole characters, so the operator sees what
// will be kept. Typing past the limit adds nothing; a paste keeps what fits
// where it is put. Qt's own maximum length counts UTF-16 units and cuts a
// paste in the middle of a surrogate pair.

class QWidget;

// Line boxes (QLineEdit, an editable QComboBox's), plain and rich text
// boxes (QPlainTextEdit, QTextEdit). `maximo` 0 or less: no limit. Setting
// it again changes the limit; a text already longer is cut at once.
void LimitarCaracteres(QWidget* caja, int maximo);

// The limit a box was given here; 0 when none.
int LimiteDeCaracteres(const QWidget* caja);
