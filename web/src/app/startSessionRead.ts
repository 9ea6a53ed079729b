// Imported first by the entry: the keychain read (a round trip to the host and the system's
// secret service) runs while the rest of the entry evaluates and the first screen's files load.
// The first render still waits for it (startApp).
import { startSecureSessionRestore } from "@/auth/tokenStore";

startSecureSessionRestore().catch(() => undefined); // startApp reports a failure
