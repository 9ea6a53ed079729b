import type { HTMLAttributes } from "react";
import { mergeClassNames } from "@/lib/utils";

export function Skeleton({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={mergeClassNames("animate-pulse rounded-md bg-muted", className)} {...props} />;
}
