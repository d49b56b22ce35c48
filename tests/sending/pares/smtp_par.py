#!/usr/bin/python3
"""Loopback SMTP peers for the sending tests (aiosmtpd).

Starts six servers on 127.0.0.1 and prints
"LISTO <starttls> <tls> <plano> <ajeno> <calla_tras_ehlo> <gotea>": STARTTLS
required, implicit TLS, plain (no TLS offered), implicit TLS with a
certificate of another authority, one that greets and never answers EHLO,
and one that drips: a line of its greeting every 5 seconds ("220-"), never
the last one, so it is never silent for long and never done. Login: usuario / clave, and
caja@rendalia.test / clave; a login that starts with "una-vez" logs in once
with clave (its password changes on the server after its first session). Every accepted
message is written as JSON into the given folder. A recipient that starts with
"rechazar" is refused. Servers that stop answering: the login
"mudo@rendalia.test" / clave is accepted and then its MAIL FROM is never
answered; a message to a recipient that starts with "mudo-datos" is taken
whole and its end is never answered (the file "callado_tras_los_datos" in the
folder says it was taken, and the message is kept as callado_NNN.json: a
complete mail the server holds). Runs until its standard input closes.
"""
import asyncio, json, os, socket, ssl, sys, itertools, threading, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

carpeta, cert, clave, cert_ajeno, clave_ajena = sys.argv[1:6]
contador = itertools.count(1)

def puerto_libre():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p

def contexto(c, k):
    import warnings
    warnings.simplefilter("ignore", DeprecationWarning)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS)
    ctx.load_cert_chain(c, k)
    return ctx

una_vez = set()

def autenticar(server, session, envelope, mechanism, auth_data):
    login = getattr(auth_data, "login", None)
    ok = getattr(auth_data, "password", None) == b"clave"
    if login is not None and login.startswith(b"una-vez"):
        ok = ok and login not in una_vez
        una_vez.add(login)
    else:
        ok = ok and login in (b"usuario", b"caja@rendalia.test", b"mudo@rendalia.test")
    return AuthResult(success=ok, handled=False)

async def callar():
    await asyncio.sleep(3600)

class Manejador:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.lower().startswith("mudo"):
            await callar()
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("rechazar"):
            return "550 destinatario rechazado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = next(contador)
        datos = {"from": envelope.mail_from, "to": envelope.rcpt_tos,
                 "data": envelope.content.decode("utf-8", "replace"), "tls": session.ssl is not None or bool(getattr(server, "_tls_protocol", None))}
        callado = any(a.lower().startswith("mudo-datos") for a in envelope.rcpt_tos)
        nombre = ("callado_%03d" if callado else "msg_%03d") % n
        tmp = os.path.join(carpeta, nombre + ".tmp")
        with open(tmp, "w") as f:
            json.dump(datos, f)
        os.rename(tmp, os.path.join(carpeta, nombre + ".json"))
        if callado:
            open(os.path.join(carpeta, "callado_tras_los_datos"), "w").close()
            await callar()
        return "250 Message accepted"

controles = []
p1, p2, p3, p4 = (puerto_libre() for _ in range(4))
controles.append(Controller(Manejador(), hostname="127.0.0.1", port=p1, server_hostname="localhost",
                            tls_context=contexto(cert, clave), require_starttls=True,
                            authenticator=autenticar, auth_require_tls=True))
controles.append(Controller(Manejador(), hostname="127.0.0.1", port=p2, server_hostname="localhost",
                            ssl_context=contexto(cert, clave), authenticator=autenticar, auth_require_tls=False))
controles.append(Controller(Manejador(), hostname="127.0.0.1", port=p3, authenticator=autenticar,
                            auth_require_tls=False))
controles.append(Controller(Manejador(), hostname="127.0.0.1", port=p4, server_hostname="localhost",
                            ssl_context=contexto(cert_ajeno, clave_ajena), authenticator=autenticar,
                            auth_require_tls=False))
def crudo(atender):
    """A bare TCP server on a port of its own, one thread per client."""
    escucha = socket.socket()
    escucha.bind(("127.0.0.1", 0))
    escucha.listen(8)
    def aceptar():
        while True:
            cliente, _ = escucha.accept()
            threading.Thread(target=atender, args=(cliente,), daemon=True).start()
    threading.Thread(target=aceptar, daemon=True).start()
    return escucha.getsockname()[1]

def hasta_que_se_vaya(cliente):
    try:
        while cliente.recv(1024):
            pass
    except OSError:
        pass
    cliente.close()

def calla_tras_ehlo(cliente):
    try:
        cliente.sendall(b"220 localhost ESMTP calla tras EHLO\r\n")
    except OSError:
        return
    hasta_que_se_vaya(cliente)

def gotea(cliente):
    try:
        for _ in range(720):
            cliente.sendall(b"220-localhost ESMTP gotea\r\n")
            time.sleep(5)
    except OSError:
        return
    hasta_que_se_vaya(cliente)

for c in controles:
    c.start()
p5, p6 = crudo(calla_tras_ehlo), crudo(gotea)
print("LISTO %d %d %d %d %d %d" % (p1, p2, p3, p4, p5, p6), flush=True)
sys.stdin.read()
for c in controles:
    c.stop()
