#!/usr/bin/python3
"""Loopback HTTPS upload host for the sending tests.

Prints "LISTO <puerto> <puerto_ajeno>": the second serves a certificate of
another authority. Each POST is stored as peticion_NNN.bin (body) and
peticion_NNN.json (path and headers); a path holding "falla" answers 500;
one holding "calla" takes the body and never answers; one holding "sinleer"
never reads the body (the client's writes stall once the buffers fill) and
never answers.
Runs until its standard input closes.
"""
import http.server, itertools, json, os, ssl, sys, threading, time

carpeta, cert, clave, cert_ajeno, clave_ajena = sys.argv[1:6]
contador = itertools.count(1)

class Manejador(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def do_POST(self):
        if "sinleer" in self.path:
            time.sleep(3600)
            return
        n = next(contador)
        largo = int(self.headers.get("Content-Length", "0"))
        cuerpo = self.rfile.read(largo)
        base = os.path.join(carpeta, "peticion_%03d" % n)
        with open(base + ".bin", "wb") as f:
            f.write(cuerpo)
        with open(base + ".tmp", "w") as f:
            json.dump({"path": self.path, "headers": dict(self.headers.items())}, f)
        os.rename(base + ".tmp", base + ".json")
        if "calla" in self.path:
            time.sleep(3600)
        estado = 500 if "falla" in self.path else 200
        respuesta = b"FALLA" if estado == 500 else b"OK"
        self.send_response(estado)
        self.send_header("Content-Length", str(len(respuesta)))
        self.end_headers()
        self.wfile.write(respuesta)

def servidor(c, k):
    s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(c, k)
    s.socket = ctx.wrap_socket(s.socket, server_side=True)
    threading.Thread(target=s.serve_forever, daemon=True).start()
    return s

a = servidor(cert, clave)
b = servidor(cert_ajeno, clave_ajena)
print("LISTO %d %d" % (a.server_address[1], b.server_address[1]), flush=True)
sys.stdin.read()
