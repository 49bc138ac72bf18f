"""The test CA and the server certificate of our fake services, made with openssl at
start in the service's work folder and never kept.

  make_certificates(work, wrong_ca) leaves in work:
    ca.pem      the CA the clients are to trust
    server.pem  the server's certificate for 127.0.0.1 and localhost
    server.key  its key
  With wrong_ca the server's certificate is signed by another CA than ca.pem.

  server_context(work) is the TLS context of a server with that certificate.
"""

import os
import ssl
import subprocess


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_ca(work, name):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name,
            cwd=work)


def make_certificates(work, wrong_ca=False):
    make_ca(work, "ca")
    signer = "ca"
    if wrong_ca:
        make_ca(work, "otherca")
        signer = "otherca"
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1", cwd=work)
    with open(os.path.join(work, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", signer + ".pem", "-CAkey", signer + ".key",
            "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext", cwd=work)
    for name in ("ca.key", "otherca.key", "server.csr"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.remove(path)


def server_context(work):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(work, "server.pem"), os.path.join(work, "server.key"))
    return context
