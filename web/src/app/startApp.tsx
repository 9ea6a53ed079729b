import { lazy, StrictMode, Suspense } from "react";
import { createRoot, type Root } from "react-dom/client";
import type { QueryClient } from "@tanstack/react-query";
import { toast } from "sonner";
import { SECURE_SESSION_WARNING, startSecureSessionRestore } from "@/auth";
import { catalogueReady } from "@/i18n";
import { getEndpointConfig } from "@/config";
import { completeGoogleWebSignIn, GOOGLE_TRANSACTION_PARAM } from "@/features/auth";
import { AppRouter, settleOpeningAddress } from "@/router/AppRouter";
import { standaloneDevPages } from "@/router/devRoutes";
import { AppProviders } from "./AppProviders";


/**
 * Renders once the sign-in session is known, so no screen ever asks for the user while the
 * keychain is still being read, and once the texts of the page's language are in. Gives back the
 * root it rendered into.
 */
export async function startApp(queryClient: QueryClient): Promise<Root> {
  try {
    await startSecureSessionRestore();
  } catch {
    console.warn(SECURE_SESSION_WARNING);
  }
  await catalogueReady;

  const container = document.getElementById("root");
  if (!container) throw new Error("The page has no #root element");

  // The code exchange of a returning web Google sign-in can take a moment; say so instead of a blank page.
  if (new URLSearchParams(window.location.search).has(GOOGLE_TRANSACTION_PARAM)) {
    container.textContent = "Signing you in…";
  }
  let signInError: string | null = null;
  try {
    signInError = await completeGoogleWebSignIn(getEndpointConfig().API_BASE_URL);
  } catch (error) {
    // Whatever went wrong there, the app itself must still start.
    console.error("Google sign-in could not be completed:", error);
  }

  const root = createRoot(container);
  // A development page that brings its own theme and toaster stays outside the app's providers.
  const standalone = standaloneDevPages[window.location.pathname];
  if (standalone) {
    const Page = lazy(standalone);
    root.render(
      <StrictMode>
        <Suspense fallback={null}>
          <Page />
        </Suspense>
      </StrictMode>,
    );
    return root;
  }
  // Should this fail, the redirect routes still send the address on after the first render.
  await settleOpeningAddress().catch(() => undefined);
  root.render(
    <StrictMode>
      <AppProviders queryClient={queryClient}>
        <AppRouter />
      </AppProviders>
    </StrictMode>,
  );
  // Next turn, once the toaster has mounted and can show it.
  if (signInError) setTimeout(() => toast.error(signInError), 0);
  return root;
}
