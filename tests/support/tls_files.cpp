/*
 * Builds a short-lived certificate chain by running openssl: a self-signed authority, then a
 * server key and request, then the certificate the authority signs. Each step reads files that
 * earlier ones wrote, so their order is fixed. The first get() does the work; later calls return
 * the same paths.
 */
#include "tls_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void openssl(const QStringList &arguments)
{
    QProcess process;
    // Merged so that the failure message below includes what openssl wrote to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // The wait also returns false when openssl could not be started, so a missing program ends
    // here too.
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qFatal("TlsFiles: openssl %s failed: %s", qPrintable(arguments.value(0)),
               process.readAll().constData());
    }
}

TlsFiles make(const QDir &dir)
{
    TlsFiles files{dir.filePath("ca.pem"), dir.filePath("server.pem"), dir.filePath("server.key")};
    const QString caKey = dir.filePath("ca.key");
    const QString request = dir.filePath("server.csr");
    const QString extensions = dir.filePath("server.ext");
    // -nodes leaves the keys unencrypted, so no run stops for a passphrase.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

    openssl(QStringList{"req", "-x509"} + ecKey
            + QStringList{"-keyout", caKey, "-out", files.caFile, "-days", "7", "-subj",
                          "/CN=Quintaro Test Authority", "-addext",
                          "basicConstraints=critical,CA:TRUE", "-addext",
                          "keyUsage=critical,keyCertSign,cRLSign"});
    openssl(QStringList{"req"} + ecKey
            + QStringList{"-keyout", files.keyFile, "-out", request, "-subj", "/CN=127.0.0.1"});

    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly))
        qFatal("TlsFiles: cannot write %s", qPrintable(extensions));
    ext.write("basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Flushes the buffered text to disk before openssl reads it below.
    ext.close();

    openssl({"x509", "-req", "-in", request, "-CA", files.caFile, "-CAkey", caKey,
             "-CAcreateserial", "-out", files.certFile, "-days", "7", "-extfile", extensions});
    return files;
}

} // namespace

const TlsFiles &TlsFiles::get()
{
    // Static because the destructor deletes the folder: a plain local would take the files with it
    // on return.
    static QTemporaryDir dir;
    static const TlsFiles files = [] {
        if (!dir.isValid())
            qFatal("TlsFiles: no temporary folder");
        return make(QDir(dir.path()));
    }();
    return files;
}
