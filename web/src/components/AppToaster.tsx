import { Toaster } from "sonner";
import { useAppTheme } from "@/styles/theme";

export const TOAST_LIMIT = 5;

/** The one toast host of the app; every `toast.*` call lands here. */
export function AppToaster() {
  const { theme } = useAppTheme();
  return (
    <Toaster
      theme={theme}
      richColors
      position="top-center"
      offset="calc(var(--app-titlebar-height) + 32px)"
      expand
      visibleToasts={TOAST_LIMIT}
      toastOptions={{
        style: {
          background: "hsl(var(--background))",
          color: "hsl(var(--foreground))",
          borderColor: "hsl(var(--border))",
        },
      }}
    />
  );
}
