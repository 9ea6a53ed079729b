import { forwardRef, type HTMLAttributes } from "react";
import { mergeClassNames } from "@/lib/utils";

/** The body of a page: solid on phones, on the shell's own background from 768 px. */
export const PageContainer = forwardRef<HTMLDivElement, HTMLAttributes<HTMLDivElement>>(function PageContainer(
  { className, ...props },
  ref,
) {
  return (
    <div
      ref={ref}
      className={mergeClassNames("min-h-full bg-background p-4 md:bg-transparent md:p-8", className)}
      {...props}
    />
  );
});
