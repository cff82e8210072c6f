#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "cert_test_support.h"
#include "certs/certificate_summary.h"
#include "certs/pkcs12_limits.h"
#include "support/test_support.h"

namespace corvane {
namespace {

using test::certBytes;
using test::kP12Password;
using S = StatusCode;

// Rewrites iteration counts inside real bundles made by the openssl tool: the structures are
// decoded, the count is set in place and the whole is encoded again (with a fresh MAC, so that
// only the count is out of the ordinary).

template <auto Free> struct Deleter {
    template <class T> void operator()(T* p) const { Free(p); }
};
using Pkcs12Owner = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;
void freeSafes(STACK_OF(PKCS7) * s) {
    sk_PKCS7_pop_free(s, PKCS7_free);
}
void freeBags(STACK_OF(PKCS12_SAFEBAG) * s) {
    sk_PKCS12_SAFEBAG_pop_free(s, PKCS12_SAFEBAG_free);
}
using SafesOwner = std::unique_ptr<STACK_OF(PKCS7), Deleter<freeSafes>>;
using BagsOwner = std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), Deleter<freeBags>>;

Pkcs12Owner decode(const std::string& der) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    return Pkcs12Owner(d2i_PKCS12(nullptr, &p, static_cast<long>(der.size())));
}

std::string encode(PKCS12* p12) {
    unsigned char* out = nullptr;
    int n = i2d_PKCS12(p12, &out);
    std::string der(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
    OPENSSL_free(out);
    return der;
}

// Sets the count of a password-based algorithm identifier (PBES2 with PBKDF2, or PKCS#12 PBE).
void setAlgorithmCount(X509_ALGOR* algorithm, std::int64_t count) {
    if (OBJ_obj2nid(algorithm->algorithm) == NID_pbes2) {
        auto* pbe2 = static_cast<PBE2PARAM*>(
            ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBE2PARAM), algorithm->parameter));
        ASSERT_NE(pbe2, nullptr);
        auto* kdf = static_cast<PBKDF2PARAM*>(
            ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBKDF2PARAM), pbe2->keyfunc->parameter));
        ASSERT_NE(kdf, nullptr);
        ASN1_INTEGER_set_int64(kdf->iter, count);
        ASN1_TYPE_pack_sequence(ASN1_ITEM_rptr(PBKDF2PARAM), kdf, &pbe2->keyfunc->parameter);
        ASN1_TYPE_pack_sequence(ASN1_ITEM_rptr(PBE2PARAM), pbe2, &algorithm->parameter);
        PBKDF2PARAM_free(kdf);
        PBE2PARAM_free(pbe2);
    } else {
        auto* pbe = static_cast<PBEPARAM*>(
            ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBEPARAM), algorithm->parameter));
        ASSERT_NE(pbe, nullptr);
        ASN1_INTEGER_set_int64(pbe->iter, count);
        ASN1_TYPE_pack_sequence(ASN1_ITEM_rptr(PBEPARAM), pbe, &algorithm->parameter);
        PBEPARAM_free(pbe);
    }
}

enum class Target { Mac, EncryptedSafe, ShroudedKeyBag };

std::string rewritten(const std::string& der, Target target, std::int64_t count,
                      const std::string& fixture = "bundle") {
    Pkcs12Owner p12 = decode(der);
    EXPECT_TRUE(p12);
    if (!p12)
        return {};
    if (target == Target::Mac) {
        // A modest count is cheap enough to compute a matching MAC with.
        if (count <= 100'000) {
            EXPECT_EQ(PKCS12_set_mac(p12.get(), kP12Password.c_str(), -1, nullptr, 0,
                                     static_cast<int>(count), nullptr),
                      1);
            return encode(p12.get());
        }
        const ASN1_INTEGER* iter = nullptr;
        PKCS12_get0_mac(nullptr, nullptr, nullptr, &iter, p12.get());
        EXPECT_NE(iter, nullptr);
        // The count lives inside the decoded bundle; the accessor only hands it out as const.
        ASN1_INTEGER_set_int64(const_cast<ASN1_INTEGER*>(iter), count);
        return encode(p12.get());
    }
    SafesOwner safes(PKCS12_unpack_authsafes(p12.get()));
    EXPECT_TRUE(safes);
    bool changed = false;
    for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) {
        PKCS7* safe = sk_PKCS7_value(safes.get(), i);
        const int type = OBJ_obj2nid(safe->type);
        if (target == Target::EncryptedSafe && type == NID_pkcs7_encrypted) {
            setAlgorithmCount(safe->d.encrypted->enc_data->algorithm, count);
            changed = true;
        }
        if (target == Target::ShroudedKeyBag && type == NID_pkcs7_data) {
            BagsOwner bags(PKCS12_unpack_p7data(safe));
            bool bagChanged = false;
            for (int b = 0; b < sk_PKCS12_SAFEBAG_num(bags.get()); ++b) {
                PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags.get(), b);
                if (PKCS12_SAFEBAG_get_nid(bag) != NID_pkcs8ShroudedKeyBag)
                    continue;
                X509_ALGOR* algorithm = nullptr;
                X509_SIG_getm(const_cast<X509_SIG*>(PKCS12_SAFEBAG_get0_pkcs8(bag)), &algorithm,
                              nullptr);
                setAlgorithmCount(algorithm, count);
                bagChanged = true;
            }
            if (bagChanged) {
                PKCS7* repacked = PKCS12_pack_p7data(bags.get());
                sk_PKCS7_set(safes.get(), i, repacked);
                PKCS7_free(safe);
                changed = true;
            }
        }
    }
    EXPECT_TRUE(changed) << "nothing to rewrite in " << fixture;
    EXPECT_EQ(PKCS12_pack_authsafes(p12.get(), safes.get()), 1);
    EXPECT_EQ(PKCS12_set_mac(p12.get(), kP12Password.c_str(), -1, nullptr, 0, 2048, nullptr), 1);
    return encode(p12.get());
}

std::string withCount(const std::string& fixture, Target target, std::int64_t count) {
    return rewritten(certBytes(fixture), target, count, fixture);
}

using KeyOwner = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;

KeyOwner loadKey(const std::string& fixture) {
    std::string pem = certBytes(fixture);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    KeyOwner key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return key;
}

// A bundle the way some exporters lay it out: each certificate in an encrypted safe of its
// own, the key shrouded inside the first of them, all with one count, so that the key's count
// can only be read once that safe is decrypted.
std::string severalSafes(int iterations) {
    test::X509Owner client = test::loadX509("client-plain-ec.pem");
    KeyOwner key = loadKey("client-plain-ec.pem");
    EXPECT_TRUE(client && key);
    STACK_OF(PKCS7)* safes = nullptr;
    const char* pass = kP12Password.c_str();
    const char* others[] = {"ca.pem", "ca2.pem", "two-certs.pem"};
    for (int i = 0; i < 4; ++i) {
        STACK_OF(PKCS12_SAFEBAG)* bags = nullptr;
        test::X509Owner certificate = i == 0 ? std::move(client) : test::loadX509(others[i - 1]);
        EXPECT_NE(PKCS12_add_cert(&bags, certificate.get()), nullptr);
        if (i == 0) {
            EXPECT_NE(PKCS12_add_key(&bags, key.get(), 0, iterations, NID_aes_256_cbc, pass),
                      nullptr);
        }
        EXPECT_EQ(PKCS12_add_safe(&safes, bags, NID_aes_256_cbc, iterations, pass), 1);
        sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
    }
    Pkcs12Owner p12(PKCS12_add_safes(safes, 0));
    sk_PKCS7_pop_free(safes, PKCS7_free);
    EXPECT_TRUE(p12);
    if (!p12)
        return {};
    EXPECT_EQ(PKCS12_set_mac(p12.get(), pass, -1, nullptr, 0, iterations, nullptr), 1);
    return encode(p12.get());
}

class Pkcs12IterationCap : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialiseCryptoLibrary(); }
    S check(const std::string& bytes, const std::string& password) {
        auto entry = test::entryFromBytes(bytes, CertificateKind::ClientCertificate,
                                          CertificateFormat::Pkcs12);
        S status = checkCertificate(*entry, password);
        passwordRequired = entry->passwordRequired;
        return status;
    }
    bool passwordRequired = false;
};

TEST_F(Pkcs12IterationCap, RewrittenBundleWithModestCountStillOpens) {
    // The rewriting itself keeps a bundle usable: only the count matters below.
    EXPECT_EQ(check(withCount("client.p12", Target::Mac, 4096), kP12Password), S::Success);
    EXPECT_EQ(check(withCount("client.p12", Target::ShroudedKeyBag, 2048), kP12Password),
              S::Success);
}

TEST_F(Pkcs12IterationCap, MacCountAboveTheLimitIsUnreadable) {
    const std::string bytes = withCount("client.p12", Target::Mac, kMaxPkcs12IterationCount + 1);
    // Refused before any derivation, so the password does not matter.
    EXPECT_EQ(check(bytes, kP12Password), S::CertificateUnreadable);
    EXPECT_EQ(check(bytes, "wrong"), S::CertificateUnreadable);
    EXPECT_EQ(check(bytes, ""), S::CertificateUnreadable);
    EXPECT_FALSE(passwordRequired);
    EXPECT_EQ(check(withCount("client.p12", Target::Mac, 2'000'000'000'000LL), kP12Password),
              S::CertificateUnreadable);
}

TEST_F(Pkcs12IterationCap, KeyBagCountAboveTheLimitIsUnreadable) {
    for (const char* fixture : {"client.p12", "client-legacy.p12"}) {
        SCOPED_TRACE(fixture);
        const std::string bytes =
            withCount(fixture, Target::ShroudedKeyBag, kMaxPkcs12IterationCount + 1);
        EXPECT_EQ(check(bytes, kP12Password), S::CertificateUnreadable);
        EXPECT_EQ(check(bytes, ""), S::CertificateUnreadable);
    }
}

TEST_F(Pkcs12IterationCap, EncryptedSafeCountAboveTheLimitIsUnreadable) {
    for (const char* fixture : {"client.p12", "client-legacy.p12", "client-des.p12"}) {
        SCOPED_TRACE(fixture);
        const std::string bytes =
            withCount(fixture, Target::EncryptedSafe, kMaxPkcs12IterationCount + 1);
        EXPECT_EQ(check(bytes, kP12Password), S::CertificateUnreadable);
    }
}

TEST_F(Pkcs12IterationCap, ScriptReportsTheBundleAsUnreadable) {
    test::TempDir dir;
    test::writeFile(dir.file("costly.p12"),
                    withCount("client.p12", Target::EncryptedSafe, kMaxPkcs12IterationCount + 1));
    auto r =
        test::runScript("set_pkpassword " + kP12Password + "\nset_client_cert_pkey costly.p12\n",
                        dir.path().string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(test::logBody(dir.path().string()),
              "Error on line 2: Failed to set client certificate / private key.\n"
              "ERROR: Add Certificate Failed - Failed to validate certificate.\n");
}

// The bound is on the whole bundle: counts each far below it may not add up to more.
TEST_F(Pkcs12IterationCap, SumOfCountsAboveTheLimitIsUnreadable) {
    constexpr std::int64_t kThird = kMaxPkcs12IterationCount / 3 + 1;
    std::string bytes = withCount("client.p12", Target::EncryptedSafe, kThird);
    bytes = rewritten(bytes, Target::ShroudedKeyBag, kThird);
    bytes = rewritten(bytes, Target::Mac, kThird);
    // Refused before the MAC is checked: the password plays no part and none is asked for.
    for (const std::string& password : {kP12Password, std::string("wrong"), std::string()}) {
        EXPECT_EQ(check(bytes, password), S::CertificateUnreadable);
        EXPECT_FALSE(passwordRequired);
    }

    // Four encrypted safes, each asking for a quarter of the limit and a little more.
    const std::string several = severalSafes(2048);
    EXPECT_EQ(check(several, kP12Password), S::Success);
    const std::string costly =
        rewritten(several, Target::EncryptedSafe, kMaxPkcs12IterationCount / 4 + 1);
    EXPECT_EQ(check(costly, kP12Password), S::CertificateUnreadable);
    EXPECT_EQ(check(costly, ""), S::CertificateUnreadable);
}

// Real bundles are far below the bound: three counts of 600,000, as newer exporters write.
TEST_F(Pkcs12IterationCap, CountsOfNewerExportersAreWithinTheBound) {
    std::string bytes = withCount("client.p12", Target::EncryptedSafe, 600'000);
    bytes = rewritten(bytes, Target::ShroudedKeyBag, 600'000);
    bytes = rewritten(bytes, Target::Mac, 600'000);
    // Past the bound, the MAC (made for the old counts) is what refuses the password.
    EXPECT_EQ(check(bytes, kP12Password), S::WrongPassword);
}

// The client PEM file with its PKCS#8 key rewritten to ask for another count.
std::string pemWithKeyCount(std::int64_t count, bool keyFirst = false) {
    const std::string pem = certBytes("client-enc-pkcs8.pem");
    const std::size_t at = pem.find("-----BEGIN ENCRYPTED PRIVATE KEY");
    EXPECT_NE(at, std::string::npos);
    BIO* in = BIO_new_mem_buf(pem.data() + at, static_cast<int>(pem.size() - at));
    X509_SIG* key = PEM_read_bio_PKCS8(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    EXPECT_NE(key, nullptr);
    if (key == nullptr)
        return {};
    X509_ALGOR* algorithm = nullptr;
    X509_SIG_getm(key, &algorithm, nullptr);
    setAlgorithmCount(algorithm, count);
    BIO* out = BIO_new(BIO_s_mem());
    EXPECT_EQ(PEM_write_bio_PKCS8(out, key), 1);
    X509_SIG_free(key);
    char* text = nullptr;
    const long length = BIO_get_mem_data(out, &text);
    std::string keyBlock(text, static_cast<std::size_t>(length));
    BIO_free(out);
    return keyFirst ? keyBlock + pem.substr(0, at) : pem.substr(0, at) + keyBlock;
}

// A PEM key has the same bound, checked before anything is derived: with no password too, as
// the placeholder pass phrase would be derived just the same.
TEST_F(Pkcs12IterationCap, PemKeyCountAboveTheLimitIsUnreadable) {
    auto checkPem = [this](const std::string& bytes, const std::string& password,
                           CertificateKind kind = CertificateKind::ClientCertificate) {
        auto entry = test::entryFromBytes(bytes, kind, CertificateFormat::Pem);
        S status = checkCertificate(*entry, password);
        passwordRequired = entry->passwordRequired;
        return status;
    };
    // Rewriting keeps the key usable when the count stays what it was.
    EXPECT_EQ(checkPem(pemWithKeyCount(2048), test::kKeyPassword), S::Success);

    for (std::int64_t count : {kMaxPkcs12IterationCount + 1, std::int64_t{0x7fffffff}}) {
        for (bool keyFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << (keyFirst ? " key first" : ""));
            const std::string bytes = pemWithKeyCount(count, keyFirst);
            for (const std::string& password :
                 {std::string(), test::kKeyPassword, std::string("wrong")}) {
                EXPECT_EQ(checkPem(bytes, password), S::CertificateUnreadable);
                EXPECT_FALSE(passwordRequired);
            }
            // A CA certificate is read without its neighbour key.
            EXPECT_EQ(checkPem(bytes, "", CertificateKind::CaCertificate), S::Success);
        }
    }
}

// scrypt costs N x r x p (16384 x 8 x 1 as the tool writes it) and 128 x N x r bytes, charged
// alike for a PEM key and a bundle's shrouded key: p = 127 passes the first bound, r = 64 the
// second, and either is refused before anything is derived.
TEST_F(Pkcs12IterationCap, ScryptKeysAreBoundInWorkAndMemory) {
    for (const auto& [fixture, expected] :
         {std::pair{"client-scrypt.pem", S::Success},
          {"client-scrypt-big-p.pem", S::CertificateUnreadable},
          {"client-scrypt-big-r.pem", S::CertificateUnreadable}}) {
        auto entry =
            test::entryFor(fixture, CertificateKind::ClientCertificate, CertificateFormat::Pem);
        EXPECT_EQ(checkCertificate(*entry, test::kKeyPassword), expected) << fixture;
    }
}

// A PKCS#8 key under a second, traditional PEM encryption: the reader opens that layer with the
// pass phrase offered (with no password set, the placeholder) and derives the key beneath, so
// the count beneath is bounded too (fixtures from make-nested-keys.sh; without the bound the
// huge one derives for half an hour).
TEST_F(Pkcs12IterationCap, KeysUnderTraditionalPemEncryptionAreBound) {
    const std::string none;
    for (const auto& [fixture, password, expected, asked] :
         {std::tuple{"client-nested.pem", test::kKeyPassword, S::Success, false},
          {"client-nested.pem", none, S::Success, true},
          {"client-nested-20m.pem", none, S::CertificateUnreadable, false},
          {"client-nested-huge.pem", none, S::CertificateUnreadable, false},
          {"client-nested-scrypt.pem", none, S::CertificateUnreadable, false},
          // A pass phrase that does not open the outer layer leaves nothing to derive.
          {"client-nested-huge.pem", test::kKeyPassword, S::WrongPassword, false}}) {
        SCOPED_TRACE(testing::Message() << fixture << " with '" << password << "'");
        auto entry =
            test::entryFor(fixture, CertificateKind::ClientCertificate, CertificateFormat::Pem);
        EXPECT_EQ(checkCertificate(*entry, password), expected);
        EXPECT_EQ(entry->passwordRequired, asked);
    }
}

// Every count is charged, those inside encrypted safes included, before its derivation.
TEST(Pkcs12WorkLimit, EveryCountIsCharged) {
    initialiseCryptoLibrary();
    // MAC, four safes and the key shrouded in the first safe: six counts of 1000.
    const std::string bytes = severalSafes(1000);
    struct Case {
        std::int64_t limit;
        Pkcs12Outcome outcome;
    };
    const Case cases[] = {
        {6000, Pkcs12Outcome::Opened},
        // Only the hidden key's count passes this: it is found after its safe is decrypted.
        {5999, Pkcs12Outcome::Unparsable},
        {5000, Pkcs12Outcome::Unparsable},
        // The counts readable without a password already pass this one.
        {4999, Pkcs12Outcome::Unparsable},
        {0, Pkcs12Outcome::Unparsable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Pkcs12Contents contents;
        EXPECT_EQ(openPkcs12(bytes, kP12Password, contents, c.limit), c.outcome);
        EXPECT_EQ(contents.key != nullptr, c.outcome == Pkcs12Outcome::Opened);
        // A wrong password is no way round the bound.
        Pkcs12Contents none;
        if (c.limit < 5000) {
            EXPECT_EQ(openPkcs12(bytes, "wrong", none, c.limit), Pkcs12Outcome::Unparsable);
        }
    }
}

// Without a password both empty passwords are tried on the MAC; each try is a derivation of
// its own, so each is charged: MAC, safe and key at 2048 each, and the MAC once more.
TEST(Pkcs12WorkLimit, EachEmptyPasswordTriedIsCharged) {
    initialiseCryptoLibrary();
    for (const auto& [fixture, outcome] : {std::pair{"client-emptypw.p12", Pkcs12Outcome::Opened},
                                           {"client.p12", Pkcs12Outcome::PasswordRejected}}) {
        SCOPED_TRACE(fixture);
        Pkcs12Contents contents;
        EXPECT_EQ(openPkcs12(certBytes(fixture), "", contents, 4 * 2048), outcome);
        EXPECT_EQ(openPkcs12(certBytes(fixture), "", contents, 4 * 2048 - 1),
                  Pkcs12Outcome::Unparsable);
    }
}

// A limit of nothing admits no derivation: only a remembered outcome passes it.
TEST(Pkcs12WorkLimit, TheLastBundleOpenedIsNotDerivedAgain) {
    initialiseCryptoLibrary();
    const std::string bytes = certBytes("client.p12");
    EXPECT_EQ(openRememberedPkcs12(bytes, kP12Password).outcome, Pkcs12Outcome::Opened);
    const OpenedPkcs12 again = openRememberedPkcs12(bytes, kP12Password, 0);
    EXPECT_EQ(again.outcome, Pkcs12Outcome::Opened);
    EXPECT_TRUE(again.certificate && again.keyPresent);
    // Another password is derived anew; a refusal is remembered too.
    EXPECT_EQ(openRememberedPkcs12(bytes, "", 0).outcome, Pkcs12Outcome::Unparsable);
    EXPECT_EQ(openRememberedPkcs12(bytes, "").outcome, Pkcs12Outcome::PasswordRejected);
    EXPECT_EQ(openRememberedPkcs12(bytes, "", 0).outcome, Pkcs12Outcome::PasswordRejected);
    // The certificate details (a list's tooltip) open bundles the same way.
    auto entry =
        test::entryFromBytes(bytes, CertificateKind::ClientCertificate, CertificateFormat::Pkcs12);
    EXPECT_TRUE(summarizeCertificate(*entry, kP12Password));
    EXPECT_EQ(openRememberedPkcs12(bytes, kP12Password, 0).outcome, Pkcs12Outcome::Opened);
}

TEST(Pkcs12IterationCount, ReadFromAlgorithmIdentifiers) {
    auto count = [](std::function<X509_ALGOR*()> make) {
        X509_ALGOR* algorithm = make();
        std::int64_t n = passwordBasedIterationCount(algorithm);
        X509_ALGOR_free(algorithm);
        return n;
    };
    EXPECT_EQ(count([] {
                  return PKCS5_pbe2_set_iv(EVP_aes_256_cbc(), 123456, nullptr, 0, nullptr,
                                           NID_hmacWithSHA256);
              }),
              123456);
    EXPECT_EQ(count([] {
                  return PKCS5_pbe_set(NID_pbe_WithSHA1And3_Key_TripleDES_CBC, 7777, nullptr, 0);
              }),
              7777);
    // An algorithm that derives nothing from a password has no count.
    EXPECT_EQ(count([] {
                  X509_ALGOR* a = X509_ALGOR_new();
                  X509_ALGOR_set0(a, OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr);
                  return a;
              }),
              0);
    // Parameters that do not decode cannot be trusted.
    EXPECT_EQ(count([] {
                  X509_ALGOR* a = X509_ALGOR_new();
                  X509_ALGOR_set0(a, OBJ_nid2obj(NID_pbes2), V_ASN1_NULL, nullptr);
                  return a;
              }),
              -1);
}

} // namespace
} // namespace corvane
