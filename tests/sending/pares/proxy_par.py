#!/usr/bin/python3
"""A TCP proxy between the program and a loopback peer, to cut the link where
the world cuts it. Arguments: the peer's port and a mode.

  una    forwards the first connection, then stops listening: every later
         connection is refused (the link went down after the login check).
  corta  forwards the first connection and closes every later one as soon as
         it is accepted, before the server says anything.
  medio  forwards the first connection; every later one is forwarded until
         the program has sent more than the given number of bytes (a third
         argument, 65536 by default), then reset on both sides: the link
         falls in the middle of the message.

Prints "LISTO <port>" and runs until its standard input closes.
"""
import socket, struct, sys, threading

destino, modo = int(sys.argv[1]), sys.argv[2]
limite = int(sys.argv[3]) if len(sys.argv) > 3 else 65536

def reiniciar(s):
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    except OSError:
        pass
    s.close()

def copiar_hasta(cliente, servidor):
    enviados = 0
    try:
        while True:
            datos = cliente.recv(65536)
            if not datos:
                break
            enviados += len(datos)
            if enviados > limite:
                break
            servidor.sendall(datos)
    except OSError:
        pass
    reiniciar(cliente)
    reiniciar(servidor)

def copiar(a, b):
    try:
        while True:
            datos = a.recv(65536)
            if not datos:
                break
            b.sendall(datos)
    except OSError:
        pass
    for s in (a, b):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

def reenviar(cliente, cortar=False):
    servidor = socket.create_connection(("127.0.0.1", destino))
    threading.Thread(target=copiar_hasta if cortar else copiar, args=(cliente, servidor), daemon=True).start()
    threading.Thread(target=copiar, args=(servidor, cliente), daemon=True).start()

escucha = socket.socket()
escucha.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
if modo == "medio":
    # Small segments and a small window (loopback's own are 64 KB, which
    # lets the program's side of the link take a whole message at once): the
    # program cannot hand all of it to its socket before the cut reaches it.
    escucha.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, 536)
    escucha.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
escucha.bind(("127.0.0.1", 0))
escucha.listen(8)

def aceptar():
    primero = True
    while True:
        try:
            cliente, _ = escucha.accept()
        except OSError:
            return
        if primero:
            primero = False
            reenviar(cliente)
            if modo == "una":
                escucha.close()
                return
        elif modo == "medio":
            reenviar(cliente, cortar=True)
        else:
            cliente.close()

threading.Thread(target=aceptar, daemon=True).start()
print("LISTO %d" % escucha.getsockname()[1], flush=True)
sys.stdin.read()
