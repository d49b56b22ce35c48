#pragma once
// A growable text buffer for many small appends. Sizes are UTF-16 characters
// at the interface; the buffer grows only by whole chunks (8192 characters by
// default) and only when the text no longer fits, so appending one character
// at a time costs one copy per append and one growth per chunk.
//
// Insert and Remove outside the text throw ErrorIndiceBuilder (number 9,
// "index out of range") and change nothing. A chunk size below one
// character is refused with std::invalid_argument: growth could never reach
// the size needed.

#include <QString>
#include <stdexcept>

class ErrorIndiceBuilder : public std::out_of_range {
public:
    ErrorIndiceBuilder() : std::out_of_range("Subíndice fuera del intervalo") {}
    static constexpr int Numero = 9;
};

class cStringBuilder {
public:
    static constexpr int ChunkPorDefecto = 8192;

    int Length() const { return usado_; }
    int Capacity() const { return static_cast<int>(buffer_.size()); }
    int ChunkSize() const { return chunk_; }
    void SetChunkSize(int iChunkSize);

    QString toString() const { return buffer_.left(usado_); }
    void SetTheString(const QString& sThis);
    void Clear();

    void AppendNL(const QString& sThis);
    void Append(const QString& sThis);
    void Append(QChar c);
    void Insert(int iIndex, const QString& sThis);
    void Remove(int iIndex, int lLen);
    // One-based position of the first match at or after lStartIndex (0 or
    // less starts at 1); compare 1 ignores letter case, 0 compares exactly.
    int Find(const QString& sToFind, int lStartIndex = 1, int compare = 1) const;
    void HeapMinimize();

private:
    void Crecer(qsizetype necesario);

    QString buffer_;   // its size is the capacity; beyond usado_ is spare room
    int usado_ = 0;
    int chunk_ = ChunkPorDefecto;
};
