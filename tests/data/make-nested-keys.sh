#!/bin/sh
# Writes into the folder given (make-certs.sh's output, after make-scrypt-keys.sh) client PEM
# files whose PKCS#8 key, encrypted by the openssl tool, is wrapped once more in the traditional
# PEM encryption: "Proc-Type: 4,ENCRYPTED" and "DEK-Info: AES-128-CBC,<IV>" headers, the key made
# from the pass phrase and the IV's first 8 bytes by one MD5 round, as the PEM reader makes it.
#   client-nested.pem         PBKDF2 with 2048 iterations; both layers under corvane-key
#   client-nested-20m.pem     the count raised to 20,000,000; the outer layer under the
#                             placeholder pass phrase the program offers when no password is set
#   client-nested-huge.pem    the count raised to 2,147,483,647; likewise
#   client-nested-scrypt.pem  the scrypt key of client-scrypt-big-p.pem (N x r x p past ten
#                             million); likewise
set -eu
out=$(cd "$1" && pwd)
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
placeholder=$(printf '\033\177\033\177')
openssl x509 -in "$out/client-plain-ec.pem" -out cert.pem
pkcs8() { # iterations output
    openssl pkcs8 -topk8 -v2 aes-256-cbc -iter "$1" -outform DER -out "$2" \
        -in "$out/client-plain-ec.pem" -passout pass:corvane-key
}
# The smallest count whose INTEGER takes four bytes (02 04 00 80 00 00), so that any count up to
# 2^31 - 1 can be patched in without changing a length.
pkcs8 8388608 big.der
at=$(od -An -tx1 -v big.der | tr -d ' \n' | awk '{ i = index($0, "020400800000"); print (i - 1) / 2 }')
[ "$at" -gt 0 ]
count() { # der-in four-octal-bytes der-out
    cp "$1" "$3"
    printf "$2" | dd of="$3" bs=1 seek=$((at + 2)) conv=notrunc 2>/dev/null
}
count big.der '\001\061\055\000' 20m.der
count big.der '\177\377\377\377' huge.der
pkcs8 2048 small.der
sed -n '/BEGIN ENCRYPTED PRIVATE KEY/,/END ENCRYPTED PRIVATE KEY/{/-----/d;p}' \
    "$out/client-scrypt-big-p.pem" | openssl base64 -d -out scrypt.der

wrap() { # der pass-phrase name
    iv=$(openssl rand -hex 16 | tr a-f A-F)
    key=$(openssl enc -aes-128-cbc -md md5 -S "${iv%????????????????}" -pass "pass:$2" -P \
        2>/dev/null | sed -n 's/^key=//p')
    openssl enc -aes-128-cbc -K "$key" -iv "$iv" -in "$1" -out outer.bin
    { cat cert.pem; echo "-----BEGIN ENCRYPTED PRIVATE KEY-----"; echo "Proc-Type: 4,ENCRYPTED"
      echo "DEK-Info: AES-128-CBC,$iv"; echo; openssl base64 -in outer.bin
      echo "-----END ENCRYPTED PRIVATE KEY-----"; } > "$out/$3.pem"
}
wrap small.der corvane-key client-nested
wrap 20m.der "$placeholder" client-nested-20m
wrap huge.der "$placeholder" client-nested-huge
wrap scrypt.der "$placeholder" client-nested-scrypt
