#pragma once

#include <QString>

// A certificate authority and a server certificate for 127.0.0.1 and localhost, made once per
// test process with the openssl command line into a temporary folder that lives as long as
// the process. No private key is ever kept in the source tree.
struct TlsFiles {
    QString caFile;     // PEM: the authority clients trust
    QString certFile;   // PEM: the server's certificate
    QString keyFile;    // PEM: the server's private key

    // Aborts the test process when openssl fails: no TLS test can run without these.
    static const TlsFiles &get();
};
