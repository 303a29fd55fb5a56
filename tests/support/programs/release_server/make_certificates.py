#!/usr/bin/env python3
"""Makes the release server's test certificates with the openssl command-line tool.

    make_certificates.py <openssl> <folder>

Writes into <folder>: a test certificate authority (ca.pem, which the tests' client trusts),
and four server certificates with their keys, each named after what it shows:
good (signed by the authority for localhost and 127.0.0.1 to 127.0.0.5), expired (the same
names, valid only in January 2020), wrong-name (signed, but for another name) and self-signed
(the right names, signed by nobody the client trusts). The set is made in a folder beside
<folder> that is then renamed to it, so <folder> is there whole or not at all: of tests that
start at once in one build tree, the first to finish puts its set in place and the others leave
theirs.
"""

import os
import shutil
import subprocess
import sys
import tempfile

NAMES = "DNS:localhost,IP:127.0.0.1,IP:127.0.0.2,IP:127.0.0.3,IP:127.0.0.4,IP:127.0.0.5"
NEW_KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]

CA_CONFIG = """
[ca]
default_ca = test_ca
[test_ca]
database = {work}/index.txt
new_certs_dir = {work}
serial = {work}/serial
default_md = sha256
policy = any_name
copy_extensions = copy
unique_subject = no
[any_name]
commonName = supplied
"""


def run(openssl, *arguments):
    subprocess.run([openssl, *arguments], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def request(openssl, work, name, common_name, alt_names):
    run(openssl, "req", "-new", *NEW_KEY, "-keyout", os.path.join(work, name + ".key"),
        "-out", os.path.join(work, name + ".csr"), "-subj", "/CN=" + common_name,
        "-addext", "subjectAltName=" + alt_names)


def make_set(openssl, work, folder):
    """Makes the certificates in <work>, the finished ones in <folder>."""
    ca_key, ca_pem = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
    run(openssl, "req", "-x509", *NEW_KEY, "-keyout", ca_key, "-out", ca_pem, "-days", "3650",
        "-subj", "/CN=Velkor test release authority",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    for name, common_name, alt_names in (("good", "localhost", NAMES),
                                         ("wrong-name", "wrong-name.invalid", "DNS:wrong-name.invalid")):
        request(openssl, work, name, common_name, alt_names)
        run(openssl, "x509", "-req", "-in", os.path.join(work, name + ".csr"), "-CA", ca_pem, "-CAkey", ca_key,
            "-set_serial", "1" if name == "good" else "2", "-days", "3650", "-copy_extensions", "copy",
            "-out", os.path.join(work, name + ".pem"))

    request(openssl, work, "expired", "localhost", NAMES)
    config = os.path.join(work, "ca.cnf")
    with open(config, "w") as file:
        file.write(CA_CONFIG.format(work=work))
    open(os.path.join(work, "index.txt"), "w").close()
    with open(os.path.join(work, "serial"), "w") as file:
        file.write("03\n")
    run(openssl, "ca", "-batch", "-notext", "-config", config, "-cert", ca_pem, "-keyfile", ca_key,
        "-in", os.path.join(work, "expired.csr"), "-out", os.path.join(work, "expired.pem"),
        "-startdate", "20200101000000Z", "-enddate", "20200201000000Z")

    run(openssl, "req", "-x509", *NEW_KEY, "-keyout", os.path.join(work, "self-signed.key"),
        "-out", os.path.join(work, "self-signed.pem"), "-days", "3650", "-subj", "/CN=localhost",
        "-addext", "subjectAltName=" + NAMES)

    for name in ("good", "expired", "wrong-name", "self-signed"):
        for suffix in (".pem", ".key"):
            os.replace(os.path.join(work, name + suffix), os.path.join(folder, name + suffix))
    os.replace(ca_pem, os.path.join(folder, "ca.pem"))


def main():
    openssl, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    parent = os.path.dirname(folder)
    os.makedirs(parent, exist_ok=True)
    finished = tempfile.mkdtemp(prefix=".certificates-", dir=parent)
    os.chmod(finished, 0o755)
    try:
        with tempfile.TemporaryDirectory(prefix=".certificates-work-", dir=parent) as work:
            make_set(openssl, work, finished)
        os.rename(finished, folder)
    except OSError:
        if not os.path.exists(os.path.join(folder, "ca.pem")):
            raise
    finally:
        shutil.rmtree(finished, ignore_errors=True)


if __name__ == "__main__":
    main()
