/**
 * The update dialog behind an error boundary: when it cannot even render, the program carries on
 * without automatic updates and says where to get the latest version (one toast, however often).
 */
import { Component, type ReactNode } from "react";
import { toast } from "sonner";
import { UpdateDialog } from "./UpdateDialog";
import { UPDATE_CHECK_TOAST_ID, updatesUnavailableText } from "./updateTexts";

class UpdateErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown) {
    console.error("Failed to initialize updates:", error);
    toast.error(updatesUnavailableText(), { id: UPDATE_CHECK_TOAST_ID });
  }

  render() {
    return this.state.failed ? null : this.props.children;
  }
}

export function AppUpdater() {
  return (
    <UpdateErrorBoundary>
      <UpdateDialog />
    </UpdateErrorBoundary>
  );
}
