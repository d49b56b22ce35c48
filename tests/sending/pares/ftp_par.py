#!/usr/bin/python3
"""Loopback FTP server for the FTP client tests (pyftpdlib).

Serves the given folder to usuario / clave and prints "LISTO <puerto>".
Runs until its standard input closes.
"""
import sys, threading, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.disable(logging.CRITICAL)
carpeta = sys.argv[1]
aut = DummyAuthorizer()
aut.add_user("usuario", "clave", carpeta, perm="elradfmwMT")
class Manejador(FTPHandler):
    pass
Manejador.authorizer = aut
Manejador.passive_ports = range(40000, 60000)
srv = FTPServer(("127.0.0.1", 0), Manejador)
threading.Thread(target=srv.serve_forever, daemon=True).start()
print("LISTO %d" % srv.address[1], flush=True)
sys.stdin.read()
srv.close_all()
