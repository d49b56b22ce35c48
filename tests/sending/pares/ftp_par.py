#!/usr/bin/python3
"""Loopback FTP server for the FTP client tests (pyftpdlib).

Serves the given folder to usuario / clave and prints "LISTO <puerto>".
Runs until its standard input closes.

A file whose name starts with "calla" is never transferred: the server
says it starts (150) and then stays silent on that connection. One whose
name starts with "corto" comes down cut to its first half, and the server
still says "226" (its SIZE is the whole file's).
Options after the folder:
  --ordenes=<file>  appends each command received (its verb) to the file
  --mudo            takes connections and never says a word (no greeting)
"""
import os, socket, sys, tempfile, threading, logging

logging.disable(logging.CRITICAL)
carpeta = sys.argv[1]
opciones = sys.argv[2:]
ordenes = next((o.split("=", 1)[1] for o in opciones if o.startswith("--ordenes=")), None)
fin = threading.Event()

if "--mudo" in opciones:
    escucha = socket.socket()
    escucha.bind(("127.0.0.1", 0))
    escucha.listen(16)
    tomadas = []

    def aceptar():
        while not fin.is_set():
            try:
                c, _ = escucha.accept()
            except OSError:
                return
            tomadas.append(c)

    threading.Thread(target=aceptar, daemon=True).start()
    print("LISTO %d" % escucha.getsockname()[1], flush=True)
    sys.stdin.read()
    os._exit(0)

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FileProducer, FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

aut = DummyAuthorizer()
aut.add_user("usuario", "clave", carpeta, perm="elradfmwMT")


class Manejador(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        if ordenes:
            with open(ordenes, "a") as f:
                f.write(cmd + ("" if cmd not in ("TYPE",) else " " + (arg or "")) + "\n")
        return super().pre_process_command(line, cmd, arg)

    def _callar(self, ruta):
        if not os.path.basename(ruta).startswith("calla"):
            return False
        try:
            self.socket.sendall(b"150 File status okay. About to open data connection.\r\n")
        except OSError:
            pass
        fin.wait(120)  # this connection's thread only
        return True

    def ftp_RETR(self, file):
        if self._callar(file):
            return
        if os.path.basename(file).startswith("corto"):
            with open(file, "rb") as f:
                datos = f.read()
            mitad = tempfile.TemporaryFile()
            mitad.write(datos[: len(datos) // 2])
            mitad.seek(0)
            self.push_dtp_data(FileProducer(mitad, self._current_type), isproducer=True, file=mitad, cmd="RETR")
            return file
        return super().ftp_RETR(file)

    def ftp_STOR(self, file, mode="w"):
        if not self._callar(file):
            return super().ftp_STOR(file, mode)


Manejador.authorizer = aut
Manejador.passive_ports = range(40000, 60000)
srv = ThreadedFTPServer(("127.0.0.1", 0), Manejador)
threading.Thread(target=srv.serve_forever, daemon=True).start()
print("LISTO %d" % srv.address[1], flush=True)
sys.stdin.read()
fin.set()
os._exit(0)
