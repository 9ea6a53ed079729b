export { SignInRequiredState, type SignInRequiredStateProps } from "./SignInPromptCard";
