#pragma once
// Benchmark sizes from the environment (BENCH_CLIENTES, BENCH_COMPROBANTES,
// BENCH_VECES ...): a positive whole number, else the default.

#include <QString>
#include <QtGlobal>

inline int EnteroDe(const char* variable, int porDefecto) {
    bool ok = false;
    const int v = qEnvironmentVariable(variable).toInt(&ok);
    return ok && v > 0 ? v : porDefecto;
}
