import { useEffect } from "react";
import { createPortal } from "react-dom";
import { X } from "lucide-react";
import { useTranslation } from "react-i18next";

/**
 * A picture shown over the page; Escape, Enter, Space or a click closes it. Drawn at the end of the
 * body, so a transformed ancestor (a popover) cannot shrink the overlay to its own box.
 */
export function ImagePreview({ url, onClose }: { url: string; onClose(): void }) {
  const { t } = useTranslation();
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (["Escape", "Enter", " "].includes(event.key)) {
        event.preventDefault();
        onClose();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return createPortal(
    <div
      role="dialog"
      aria-modal="true"
      aria-label={t("interview.detail.imagePreviewTitle")}
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/80 p-4"
      onClick={onClose}
    >
      <img src={url} alt="" className="max-h-[90vh] w-auto object-contain" style={{ maxWidth: "min(92vw, 900px)" }} />
      <button
        type="button"
        className="absolute right-4 top-4 rounded-full bg-white/20 p-2 text-white"
        aria-label={t("interview.detail.closeImagePreview")}
        onClick={onClose}
      >
        <X className="h-5 w-5" aria-hidden="true" />
      </button>
    </div>,
    document.body,
  );
}
