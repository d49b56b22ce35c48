#include "curl_comun.h"

#include <mutex>
#include <utility>

namespace CurlComun {

void Iniciar() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Manejador Nuevo() {
    Iniciar();
    return Manejador(curl_easy_init());
}

void ExigirTls(CURL* c, const QString& caFile) {
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.trimmed().isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.trimmed().toLocal8Bit().constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
}

CURLcode Ejecutar(CURL* c, const std::function<bool()>& entreTanto) {
    if (!entreTanto) return curl_easy_perform(c);
    CURLM* m = curl_multi_init();
    if (!m) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(m, c);
    CURLcode r = CURLE_OK;
    for (bool terminado = false; !terminado;) {
        int activos = 0;
        if (curl_multi_perform(m, &activos) != CURLM_OK) {
            r = CURLE_FAILED_INIT;
            break;
        }
        int quedan = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &quedan))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                r = msg->data.result;
                terminado = true;
            }
        if (terminado) break;
        if (!entreTanto()) {
            r = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(m, nullptr, 0, kPasoMs, nullptr);
    }
    curl_multi_remove_handle(m, c);
    curl_multi_cleanup(m);
    return r;
}


bool EsFalloTls(CURLcode r) {
    switch (r) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

} // namespace CurlComun
