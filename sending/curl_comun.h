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

// What a running transfer has done so far, as the waiting thread sees it.
struct Avance {
    curl_off_t enviados = 0; // bytes of the body taken by the peer's socket
    bool conectado = false;  // a connection to the peer is made
    // Bytes written to the connection that the peer's side has not
    // acknowledged yet: a byte written is only in our socket until then, and a
    // link that falls takes it along. 0 when everything reached the peer.
    curl_off_t sinAcuse = 0;
};

// Bytes written to a socket that its peer has not acknowledged (0 on error).
curl_off_t SinAcuse(curl_socket_t s);

// Runs a prepared handle to its end without blocking the calling thread:
// the transfer runs on a thread of its own (some steps of libcurl block
// inside one call, such as waiting for the answer to a mail's end) while
// `entreTanto` runs on the calling thread at once and then at least every
// kPasoMs. When it answers false the transfer is abandoned at once (its
// connection is shut down, so no step of it waits any longer) and the result
// is CURLE_ABORTED_BY_CALLBACK, unless it had already ended well. `despues`,
// when given, runs on the transfer's thread once it ended, with its result
// (to read the handle and free it there: freeing may still talk to the
// peer, and is abandoned alike). Without `entreTanto`: a plain perform on
// the calling thread, then `despues`. `ultimo`, when given, receives the
// transfer's state as last seen before it ended: before an abandon, or as
// curl closed its connection.
constexpr int kPasoMs = 50;
CURLcode Ejecutar(CURL* c, const std::function<bool(const Avance&)>& entreTanto,
                  const std::function<void(CURLcode)>& despues = {}, Avance* ultimo = nullptr);

// Whether a curl result is a TLS / certificate failure.
bool EsFalloTls(CURLcode r);

} // namespace CurlComun
