import { useId } from "react";
import { mergeClassNames } from "@/lib/utils";

const NAME = "Brevanto";

function Mark({ idSuffix }: { idSuffix: string }) {
  // Unique per drawing: the same id twice would borrow the gradient of a hidden copy.
  const gradient = `brevanto-mark-${useId().replace(/:/g, "")}-${idSuffix}`;
  return (
    <>
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#3b82f6" />
          <stop offset="1" stopColor="#7c3aed" />
        </linearGradient>
      </defs>
      <rect x="0" y="0" width="28" height="28" rx="8" fill={`url(#${gradient})`} />
      <path d="M8 8h12a2 2 0 0 1 2 2v6.5a2 2 0 0 1-2 2h-5.5L10 22v-3.5H8a2 2 0 0 1-2-2V10a2 2 0 0 1 2-2z" fill="#fff" />
      <path d="M14 10.5l1 2.2 2.2 1-2.2 1-1 2.2-1-2.2-2.2-1 2.2-1z" fill={`url(#${gradient})`} />
    </>
  );
}

/** The product's mark and name; one drawing for the light theme and one for the dark. */
export function BrandWordmark({ compact = false, className }: { compact?: boolean; className?: string }) {
  const width = compact ? 28 : 136;
  const variants = [
    { theme: "light", text: "#0f172a", className: "block dark:hidden" },
    { theme: "dark", text: "#f8fafc", className: "hidden dark:block" },
  ];
  return (
    <span className={mergeClassNames("inline-flex items-center", className)} role="img" aria-label={NAME}>
      {variants.map((variant) => (
        <svg
          key={variant.theme}
          className={variant.className}
          width={width}
          height={28}
          viewBox={`0 0 ${width} 28`}
          aria-hidden="true"
          data-theme-variant={variant.theme}
        >
          <Mark idSuffix={variant.theme} />
          {!compact && (
            <text
              x="36"
              y="20"
              fill={variant.text}
              style={{ fontFamily: "var(--app-font-sans)" }}
              fontSize="18"
              fontWeight="700"
              letterSpacing="-0.3"
            >
              {NAME}
            </text>
          )}
        </svg>
      ))}
    </span>
  );
}
