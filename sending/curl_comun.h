#pragma once
// What every libcurl user of the sending code shares: one global start-up,
// the TLS checks that are never turned off, and a handle that frees itself.

#include "cartel.h"

#include <QString>
#include <curl/curl.h>
#include <functional>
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

// Runs a prepared handle to its end without one long blocking call: curl's
// multi interface is polled and `entreTanto` runs between polls (at least
// every kPasoMs). When it answers false the transfer is abandoned and the
// result is CURLE_ABORTED_BY_CALLBACK. Without `entreTanto`: a plain perform.
constexpr int kPasoMs = 50;
CURLcode Ejecutar(CURL* c, const std::function<bool()>& entreTanto);

// Whether a curl result is a TLS / certificate failure.
bool EsFalloTls(CURLcode r);

} // namespace CurlComun
