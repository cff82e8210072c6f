#!/bin/sh
# Writes into the folder given (make-certs.sh's output) client PEM files whose key the openssl
# tool encrypted with scrypt (N 16384, r 8, p 1; pass phrase corvane-key): client-scrypt.pem,
# and copies with p raised to 127 (N x r x p passes ten million) and r to 64 (128 x N x r bytes
# pass 64 MiB).
set -eu
out=$1
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
openssl x509 -in "$out/client-plain-ec.pem" -out cert.pem
openssl pkcs8 -topk8 -scrypt -scrypt_N 16384 -scrypt_r 8 -scrypt_p 1 -outform DER -out key.der \
    -in "$out/client-plain-ec.pem" -passout pass:corvane-key
# N, r and p follow the salt as INTEGERs: 02 02 40 00, 02 01 08, 02 01 01.
at=$(od -An -tx1 -v key.der | tr -d ' \n' | awk '{ i = index($0, "02024000020108020101"); print (i - 1) / 2 }')
[ "$at" -gt 0 ]
patched() { # offset octal-byte name
    cp key.der "$3.der"
    [ -z "$1" ] || printf "\\$2" | dd of="$3.der" bs=1 seek="$1" conv=notrunc 2>/dev/null
    { cat cert.pem; echo "-----BEGIN ENCRYPTED PRIVATE KEY-----"; openssl base64 -in "$3.der"
      echo "-----END ENCRYPTED PRIVATE KEY-----"; } > "$out/$3.pem"
}
patched "" "" client-scrypt
patched $((at + 9)) 177 client-scrypt-big-p
patched $((at + 6)) 100 client-scrypt-big-r
