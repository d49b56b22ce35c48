// Any text: the reader always ends, its error text stays within its cap of
// entries, and every value it builds can be walked and converted without a
// crash.
#include "json.h"

#include <cstddef>
#include <cstdint>

namespace {
void Recorrer(const JsonValor& v, int nivel) {
    if (nivel > 300) return;
    try { (void)v.ComoTexto(); } catch (const ErrorConversionJson&) {}
    try { (void)v.ComoMoneda(); } catch (const ErrorConversionJson&) {}
    try { (void)v.ComoEntero32(); } catch (const ErrorConversionJson&) {}
    try { (void)v.ComoLogico(); } catch (const ErrorConversionJson&) {}
    if (const JsonObjeto* o = v.objeto())
        for (const QString& k : o->Keys()) Recorrer(o->Item(k), nivel + 1);
    if (const JsonLista* l = v.lista())
        for (int i = 1; i <= l->Count(); ++i) Recorrer(l->Item(i), nivel + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    const ResultadoJson r = JSON::ParseJson(texto);
    if (r.errores.size() > 60000) __builtin_trap();   // 50 entries of at most ~1,100 characters
    Recorrer(r.valor, 0);
    return 0;
}
