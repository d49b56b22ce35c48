/*
 * Keeps the text at the front of buffer_ and marks its end with usado_. The methods that add text
 * call Crecer first and then overwrite characters in place, so the buffer's size changes only in
 * Crecer, Clear and HeapMinimize. Past usado_ there may be blanks or remains of older text, so
 * reading must stop at usado_.
 */
#include "cstringbuilder.h"

#include <limits>

void cStringBuilder::SetChunkSize(int iChunkSize) {
    if (iChunkSize <= 0) throw std::invalid_argument("El tamaño del bloque debe ser mayor que cero");
    chunk_ = iChunkSize;
}

// Rounds the shortfall up to whole chunks: with capacity 0, chunk 8192 and 8193 needed, two chunks
// give 16384. The limit is tested before the buffer is touched, since positions are kept as int.
void cStringBuilder::Crecer(qsizetype necesario) {
    const qsizetype capacidad = buffer_.size();
    if (necesario <= capacidad) return;
    const qsizetype bloques = (necesario - capacidad + chunk_ - 1) / chunk_;
    const qsizetype nueva = capacidad + bloques * chunk_;
    if (nueva > std::numeric_limits<int>::max()) throw std::length_error("Memoria insuficiente");
    // One extension by all the chunks needed; the added room holds blanks.
    buffer_.append(QString(nueva - capacidad, u' '));
}

void cStringBuilder::SetTheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    Crecer(sThis.size());
    buffer_.replace(0, sThis.size(), sThis);
    usado_ = static_cast<int>(sThis.size());
}

void cStringBuilder::Clear() {
    buffer_ = QString();
    usado_ = 0;
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Append(const QString& sThis) {
    if (sThis.isEmpty()) return;
    Crecer(qsizetype(usado_) + sThis.size());
    buffer_.replace(usado_, sThis.size(), sThis);
    usado_ += static_cast<int>(sThis.size());
}

void cStringBuilder::Append(QChar c) {
    Crecer(qsizetype(usado_) + 1);
    buffer_[usado_] = c;
    ++usado_;
}

void cStringBuilder::Insert(int iIndex, const QString& sThis) {
    if (iIndex < 0 || iIndex > usado_) throw ErrorIndiceBuilder();
    if (sThis.isEmpty()) return;
    const qsizetype l = sThis.size();
    Crecer(qsizetype(usado_) + l);
    // Shift the tail inside the same buffer, then fill the gap.
    for (qsizetype i = usado_ - 1; i >= iIndex; --i) buffer_[i + l] = buffer_[i];
    buffer_.replace(iIndex, l, sThis);
    usado_ += static_cast<int>(l);
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    // The sum is made in 64 bits so that a large iIndex plus lLen cannot overflow int and pass the
    // test.
    if (iIndex < 0 || lLen < 0 || qint64(iIndex) + lLen > usado_) throw ErrorIndiceBuilder();
    for (int i = iIndex + lLen; i < usado_; ++i) buffer_[i - lLen] = buffer_[i];
    usado_ -= lLen;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const {
    const int desde = lStartIndex <= 0 ? 0 : lStartIndex - 1;
    if (desde > usado_) return 0;
    const Qt::CaseSensitivity cs = compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The view ends at usado_, so the spare room never matches. The result is one-based, which
    // leaves 0 for "not found".
    const qsizetype p = QStringView(buffer_).left(usado_).indexOf(sToFind, desde, cs);
    return p < 0 ? 0 : static_cast<int>(p) + 1;
}

void cStringBuilder::HeapMinimize() {
    qsizetype capacidad = buffer_.size();
    if (capacidad - usado_ <= chunk_) return;
    while (capacidad - usado_ > chunk_) capacidad -= chunk_;
    buffer_.truncate(capacidad);
    buffer_.squeeze();
}
