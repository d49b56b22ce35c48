#pragma once
// What every libcurl user of the sending code shares: one global start-up,
// the TLS checks that are never turned off, and a handle that frees itself.

#include <QString>
#include <curl/curl.h>
#include <memory>

namespace CurlComun {

void Iniciar();

struct LiberarCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Manejador = std::unique_ptr<CURL, LiberarCurl>;
Manejador Nuevo();

// Peer and host verified; caFile adds trusted authorities when not empty.
void ExigirTls(CURL* c, const QString& caFile);

// Whether a curl result is a TLS / certificate failure.
bool EsFalloTls(CURLcode r);

} // namespace CurlComun
