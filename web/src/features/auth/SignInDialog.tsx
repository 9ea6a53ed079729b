import { Dialog, DialogContent, DialogTitle } from "@/components/ui/dialog";
import { SignInForm } from "./SignInForm";

export interface SignInDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title?: string;
}

export function SignInDialog({ open, onOpenChange, title = "Sign in to continue" }: SignInDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-sm" aria-describedby={undefined}>
        <DialogTitle className="sr-only">{title}</DialogTitle>
        {open && <SignInForm />}
      </DialogContent>
    </Dialog>
  );
}
